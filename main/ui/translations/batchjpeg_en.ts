<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>WindowText</name>
    <message>
        <source>%1 小时 %2 分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 分 %2 秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>增大 %1</source>
        <translation>%1 larger</translation>
    </message>
    <message>
        <source>节省 %1</source>
        <translation>%1 saved</translation>
    </message>
    <message>
        <source>剩余约 %1</source>
        <translation>About %1 left</translation>
    </message>
    <message>
        <source>用时 %1，%2</source>
        <translation>Took %1, %2</translation>
    </message>
    <message>
        <source>选择要保存处理后的文件目录</source>
        <translation>Choose the folder for the compressed pictures</translation>
    </message>
    <message>
        <source>选择要处理的文件目录</source>
        <translation>Choose the folder of pictures</translation>
    </message>
    <message>
        <source>列表正在创建数据。。。</source>
        <translation>Building the list...</translation>
    </message>
    <message>
        <source>没有找到图片</source>
        <translation>No pictures found</translation>
    </message>
    <message>
        <source>正在枚举文件到列表..</source>
        <translation>Listing files..</translation>
    </message>
    <message>
        <source>开始处理</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>单击我可以放大图片查看</source>
        <translation>Click to view the picture enlarged</translation>
    </message>
    <message>
        <source>比较耗CPU，注意控制线程</source>
        <translation>Uses much CPU: keep the threads in check</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>跳到指定行</source>
        <translation>Go to row</translation>
    </message>
    <message>
        <source>本次运行不再预览</source>
        <translation>No more previews</translation>
    </message>
    <message>
        <source>图片处理效果预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>只处理图片大小大于        KB的图片</source>
        <translation>Only pictures over        KB</translation>
    </message>
    <message>
        <source>线程：</source>
        <translation>Jobs:</translation>
    </message>
    <message>
        <source>图像质量：</source>
        <translation>Quality:</translation>
    </message>
    <message>
        <source>根据宽度保持原图宽高比例</source>
        <translation>Keep the aspect ratio</translation>
    </message>
    <message>
        <source>图片最大高度：</source>
        <translation>Max height:</translation>
    </message>
    <message>
        <source>图片最大宽度：</source>
        <translation>Max width:</translation>
    </message>
    <message>
        <source>修改图片尺寸</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>保留照片信息</source>
        <translation>Keep Exif</translation>
    </message>
    <message>
        <source>压缩后更大则保留原图</source>
        <translation>Keep if smaller</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Pick</translation>
    </message>
    <message>
        <source>保留原图日期</source>
        <translation>Keep dates</translation>
    </message>
    <message>
        <source>选择保存目录：</source>
        <translation>Save folder:</translation>
    </message>
    <message>
        <source>包含子文件夹</source>
        <translation>Subfolders</translation>
    </message>
    <message>
        <source>选择图片目录：</source>
        <translation>Picture folder:</translation>
    </message>
    <message>
        <source>图片批量压缩处理   【支持格式 JPG、PNG】</source>
        <translation>Batch JPEG Compressor   [JPG, PNG]</translation>
    </message>
    <message>
        <source>预览处理效果</source>
        <translation>Preview the result</translation>
    </message>
    <message>
        <source>查看图片</source>
        <translation>View picture</translation>
    </message>
    <message>
        <source>设置为开始位置</source>
        <translation>Start from here</translation>
    </message>
    <message>
        <source>列表自动滚动</source>
        <translation>Scroll the list automatically</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>  不需要处理！</source>
        <translation>  Not needed</translation>
    </message>
    <message>
        <source>失败！未知原因</source>
        <translation>Failed: unknown reason</translation>
    </message>
    <message>
        <source>失败！原因：</source>
        <translation>Failed: </translation>
    </message>
    <message>
        <source>    处理成功！%1 KB</source>
        <translation>    Done! %1 KB</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>保存目录与图片目录相同，原图将被覆盖。是否继续？</source>
        <translation>The save folder is the picture folder: the originals will be overwritten. Continue?</translation>
    </message>
    <message>
        <source>总数：%1 | 成功：%2 | 失败：%3</source>
        <translation>Total: %1 | Done: %2 | Failed: %3</translation>
    </message>
    <message>
        <source>图片批量处理      【%1】处理成功：%2 | 处理失败：%3</source>
        <translation>Batch JPEG      [%1] Done: %2 | Failed: %3</translation>
    </message>
    <message>
        <source>正在处理。。。</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>图片放大预览</source>
        <translation>Enlarged view</translation>
    </message>
    <message>
        <source>图片放大预览   【 %1 X %2 】  %3 kb</source>
        <translation>Enlarged view   [ %1 X %2 ]  %3 kb</translation>
    </message>
    <message>
        <source>限制文件大小</source>
        <translation>Size limit</translation>
    </message>
    <message>
        <source>不超过</source>
        <translation>max</translation>
    </message>
    <message>
        <source>（质量 %1，缩小为 %2×%3）</source>
        <translation> (quality %1, scaled down to %2×%3)</translation>
    </message>
    <message>
        <source>（质量 %1）</source>
        <translation> (quality %1)</translation>
    </message>
</context>
<context>
    <name>bj::worker</name>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>系统资源不足</source>
        <translation>out of system resources</translation>
    </message>
    <message>
        <source>该文件格式不被支持</source>
        <translation>file format not supported</translation>
    </message>
    <message>
        <source>编码时出错</source>
        <translation>error while encoding</translation>
    </message>
    <message>
        <source>编码时系统资源不足</source>
        <translation>out of resources while encoding</translation>
    </message>
    <message>
        <source>编码参数错误</source>
        <translation>bad encoding parameters</translation>
    </message>
    <message>
        <source>无法写入保存目录</source>
        <translation>cannot write to the save folder</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>file is damaged</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>cannot read the file</translation>
    </message>
    <message>
        <source>图片尺寸过大</source>
        <translation>picture too large</translation>
    </message>
    <message>
        <source>无法压缩到限定大小</source>
        <translation>cannot compress within the size limit</translation>
    </message>
    <message>
        <source>（原图更小，已保留）</source>
        <translation> (original smaller, kept)</translation>
    </message>
    <message>
        <source>（已是目标质量，已保留）</source>
        <translation> (already at the quality, kept)</translation>
    </message>
</context>
</TS>
